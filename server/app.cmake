# The simulator program: rules of the main window without the toolkit, the
# settings file, the window classes and the program itself.
add_library(vantor_model STATIC server_window_model.cpp)
target_include_directories(vantor_model PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vantor_model PUBLIC vplatform)

# The settings file; needs only the toolkit's base library.
add_library(vantor_config STATIC vantor_config.cpp)
target_link_libraries(vantor_config PUBLIC vantor_model vp_boardpictures vexa_wx)

# The windows of the simulator program and the program itself need the GDB
# server core.
if(TARGET gdbserver)
  include(${PROJECT_SOURCE_DIR}/cmake/embed.cmake)
  add_library(vantor_gui STATIC
    server_trace.cpp
    gdb_inout_wx.cpp
    options_dialog.cpp
    server_window.cpp)
  target_link_libraries(vantor_gui PUBLIC gdbserver vantor_config vudaz_gui vp_boardpictures vexa_socket_watch vexa_wx)
  vexa_embed_files(vantor_gui server_picture_data.h ${CMAKE_CURRENT_SOURCE_DIR}/pictures/vantor.png)

  add_executable(vantor app.cpp)
  target_link_libraries(vantor PRIVATE vantor_gui vudaz_devices boards vexa_termination)
endif()
