# Macro files and device images on any content.
kestrova_add_fuzzer(macro_files_fuzz
  ${CMAKE_SOURCE_DIR}/fuzz/macro_files_fuzz.cpp
  ${CMAKE_SOURCE_DIR}/features/macro_event.cpp
  ${CMAKE_SOURCE_DIR}/features/macro_image.cpp
  ${CMAKE_SOURCE_DIR}/features/macro_key_tables.cpp
  ${CMAKE_SOURCE_DIR}/features/macro_library.cpp
  ${CMAKE_SOURCE_DIR}/features/macro_recorder.cpp
  ${CMAKE_SOURCE_DIR}/features/hook_message.cpp
  ${CMAKE_SOURCE_DIR}/profiles/atomic_file.cpp
  ${CMAKE_SOURCE_DIR}/profiles/json_access.cpp
  ${CMAKE_SOURCE_DIR}/profiles/json_file.cpp
  ${CMAKE_SOURCE_DIR}/profiles/profile_paths.cpp
  ${CMAKE_SOURCE_DIR}/platform/folders.cpp
  ${CMAKE_SOURCE_DIR}/platform/trace.cpp)
target_link_libraries(macro_files_fuzz PRIVATE Qt6::Core JsonCpp::JsonCpp)
target_compile_definitions(macro_files_fuzz PRIVATE KESTROVA_DATA_FROM_BIN="${KESTROVA_DATA_FROM_BIN}")
