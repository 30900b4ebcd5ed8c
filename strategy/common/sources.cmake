target_sources(zizer_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/rounding.cpp ${CMAKE_CURRENT_LIST_DIR}/wheel.cpp)

if(ZIZER_BUILD_TESTS)
  zizer_add_gtest(rounding_test rounding_test.cpp LINK zizer_core)
  # The core's rounding against the runtime's own round(x, 2), bit for bit.
  # The runtime is the build machine's, run by its path: CTest would put the
  # emulator before an executable target, the interpreter's imported one too,
  # and Wine hands a Linux program over without waiting for its status. The
  # cross-built oracle starts through the emulator (Wine for the Windows
  # build).
  find_package(Python 3.12 COMPONENTS Interpreter REQUIRED)
  add_executable(round_oracle ${CMAKE_CURRENT_LIST_DIR}/round_oracle.cpp)
  target_link_libraries(round_oracle PRIVATE zizer_core)
  # In four parts, which ctest -j runs side by side.
  foreach(part RANGE 1 4)
    add_test(NAME rounding_matches_the_runtime_${part}_of_4
      COMMAND ${Python_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/round_against_runtime.py ${part}/4
              ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:round_oracle>)
  endforeach()
endif()
