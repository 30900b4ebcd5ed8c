target_sources(zizer_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/rounding.cpp)
