# Type stubs (.pyi) of the two modules, written by nanobind's stub generator
# from the built modules and installed beside them.
set(stub_dir ${CMAKE_BINARY_DIR}/stubs)
set(stub_files ${stub_dir}/Zizer_By_Ovellio.pyi ${stub_dir}/Add_strategy_Zizer_By_Ovellio.pyi)
# A sanitized module loads only into an interpreter that has the sanitizer's
# runtime (and the C++ runtime it intercepts) loaded first.
set(stub_launcher)
if(ZIZER_SANITIZE AND NOT MSVC)
  foreach(runtime libasan.so libstdc++.so)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND preload ${path})
  endforeach()
  list(JOIN preload " " preload)
  set(stub_launcher ${CMAKE_COMMAND} -E env "LD_PRELOAD=${preload}" ASAN_OPTIONS=detect_leaks=0)
endif()
add_custom_command(
  OUTPUT ${stub_files}
  COMMAND ${stub_launcher} "${Python_EXECUTABLE}" ${CMAKE_CURRENT_LIST_DIR}/stubgen.py
          -i $<TARGET_FILE_DIR:Zizer_By_Ovellio>
          -i $<TARGET_FILE_DIR:Add_strategy_Zizer_By_Ovellio>
          -i ${PROJECT_SOURCE_DIR}/cli/zizer_cli/standin
          -i $<TARGET_FILE_DIR:zizer_cli_native>/..
          -m Zizer_By_Ovellio -m Add_strategy_Zizer_By_Ovellio
          -O ${stub_dir} --exclude-values -q
  DEPENDS Zizer_By_Ovellio Add_strategy_Zizer_By_Ovellio zizer_cli_native
          ${CMAKE_CURRENT_LIST_DIR}/stubgen.py
  COMMENT "Writing the modules' type stubs"
  VERBATIM)
add_custom_target(zizer_stubs ALL DEPENDS ${stub_files})
install(FILES ${stub_files} DESTINATION .)
