# Type stubs (.pyi) of the two modules, written by nanobind's stub generator
# from the built modules and installed beside them.
set(stub_dir ${CMAKE_BINARY_DIR}/stubs)
set(stub_files ${stub_dir}/Zizer_By_Ovellio.pyi ${stub_dir}/Add_strategy_Zizer_By_Ovellio.pyi)
add_custom_command(
  OUTPUT ${stub_files}
  COMMAND "${Python_EXECUTABLE}" ${CMAKE_CURRENT_LIST_DIR}/stubgen.py
          -i $<TARGET_FILE_DIR:Zizer_By_Ovellio>
          -i $<TARGET_FILE_DIR:Add_strategy_Zizer_By_Ovellio>
          -i ${PROJECT_SOURCE_DIR}/cli/zizer_cli/standin
          -m Zizer_By_Ovellio -m Add_strategy_Zizer_By_Ovellio
          -O ${stub_dir} --exclude-values -q
  DEPENDS Zizer_By_Ovellio Add_strategy_Zizer_By_Ovellio ${CMAKE_CURRENT_LIST_DIR}/stubgen.py
  COMMENT "Writing the modules' type stubs"
  VERBATIM)
add_custom_target(zizer_stubs ALL DEPENDS ${stub_files})
install(FILES ${stub_files} DESTINATION .)
