# Sleep and resume: how long sleep waits for the program, and resume to the mouse page shown again.
add_executable(bench_sleep_road ${CMAKE_CURRENT_LIST_DIR}/bench_sleep_road.cpp)
target_link_libraries(bench_sleep_road PRIVATE kestrova_app kestrova_devsim_lib)
kestrova_warnings(bench_sleep_road)
add_dependencies(bench_sleep_road kestrova_resources)
