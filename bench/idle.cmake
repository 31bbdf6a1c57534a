# The whole program's CPU share while it sits shown or hidden, per plugged devices.
add_executable(bench_idle ${CMAKE_CURRENT_LIST_DIR}/bench_idle.cpp)
target_link_libraries(bench_idle PRIVATE kestrova_devsim_lib kestrova_core PkgConfig::XCB)
kestrova_warnings(bench_idle)
add_dependencies(bench_idle kestrova)
