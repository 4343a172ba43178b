# The simulator program: rules of the main window without the toolkit, the
# settings file, the window classes and the program itself.
add_library(vantor_model STATIC server_window_model.cpp)
target_include_directories(vantor_model PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vantor_model PUBLIC vplatform)

# The settings file; needs only the toolkit's base library.
add_library(vantor_config STATIC vantor_config.cpp)
target_link_libraries(vantor_config PUBLIC vantor_model vexa_wx)
