target_sources(zizer_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/geometry.cpp)
if(TARGET Zizer_By_Ovellio)
  target_sources(Zizer_By_Ovellio PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/geometry_py.cpp
    ${CMAKE_CURRENT_LIST_DIR}/buttons_py.cpp)
endif()
if(ZIZER_BUILD_TESTS)
  zizer_add_gtest(geometry_test geometry_test.cpp LINK zizer_core)
endif()
# Street and double-street selection.
include(${CMAKE_CURRENT_LIST_DIR}/selection.cmake)
