if(TARGET Zizer_By_Ovellio)
  target_sources(Zizer_By_Ovellio PRIVATE ${CMAKE_CURRENT_LIST_DIR}/settings_py.cpp)
endif()
# The session driver and the recovery hand-over.
include(${CMAKE_CURRENT_LIST_DIR}/driver.cmake)
