target_sources(zizer_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/nine_streets.cpp)
if(TARGET Zizer_By_Ovellio)
  target_sources(Zizer_By_Ovellio PRIVATE ${CMAKE_CURRENT_LIST_DIR}/nine_streets_py.cpp)
endif()
