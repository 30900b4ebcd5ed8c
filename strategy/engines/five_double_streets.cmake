target_sources(zizer_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/five_double_streets.cpp)
if(TARGET Zizer_By_Ovellio)
  target_sources(Zizer_By_Ovellio PRIVATE ${CMAKE_CURRENT_LIST_DIR}/five_double_streets_py.cpp)
endif()
