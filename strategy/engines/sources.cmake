# The shared recovery run, then one file per engine, so that each engine's
# sources are listed beside it.
include(${CMAKE_CURRENT_LIST_DIR}/recovery.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/five_double_streets.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/nine_streets.cmake)
