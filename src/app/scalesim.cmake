# The scale simulator: a pseudo-terminal that speaks like the plant's scales.
add_executable(rollterm-scalesim scalesim_main.cpp)
target_link_libraries(rollterm-scalesim PRIVATE rollterm_settings rollterm_cli rollterm_scale Qt6::Core util)
