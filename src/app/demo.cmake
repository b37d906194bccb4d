# rollterm-demo-plant: creates or tops up the demo plant database.
add_executable(rollterm-demo-plant demo_plant_main.cpp)
target_link_libraries(rollterm-demo-plant PRIVATE rollterm_settings rollterm_cli rollterm_demo)
