if(TARGET Zizer_By_Ovellio)
  target_sources(Zizer_By_Ovellio PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/module.cpp
    ${CMAKE_CURRENT_LIST_DIR}/host_py.cpp)
  target_sources(zizer_settings_py INTERFACE ${CMAKE_CURRENT_LIST_DIR}/runtime_py.cpp)
endif()
