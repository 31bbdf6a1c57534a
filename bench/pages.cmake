# The UI thread's longest stall while a device page reads and loses its device.
add_executable(bench_page_stall ${CMAKE_CURRENT_LIST_DIR}/bench_page_stall.cpp)
target_link_libraries(bench_page_stall PRIVATE kestrova_app kestrova_devsim_lib)
kestrova_warnings(bench_page_stall)
add_dependencies(bench_page_stall kestrova_resources)

# A DPI slider dragged across its range: settings blocks sent, UI stall, last value on the mouse.
add_executable(bench_dpi_drag ${CMAKE_CURRENT_LIST_DIR}/bench_dpi_drag.cpp)
target_link_libraries(bench_dpi_drag PRIVATE kestrova_app kestrova_devsim_lib)
kestrova_warnings(bench_dpi_drag)
add_dependencies(bench_dpi_drag kestrova_resources)

# Profiles switched with the combo box: time until the name edit and the mouse follow, UI stall.
add_executable(bench_profile_switch ${CMAKE_CURRENT_LIST_DIR}/bench_profile_switch.cpp)
target_link_libraries(bench_profile_switch PRIVATE kestrova_app kestrova_devsim_lib)
kestrova_warnings(bench_profile_switch)
add_dependencies(bench_profile_switch kestrova_resources)
