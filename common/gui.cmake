# The descriptor watch on the GUI loop through which both GUI programs follow
# their GDB connection.
add_library(vexa_socket_watch STATIC socket_watch.cpp)
target_include_directories(vexa_socket_watch PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vexa_socket_watch PUBLIC vexa_wx)
# Under GTK the sockets are watched with GLib sources of their own (fewer
# system calls per request); without GLib's headers the toolkit's descriptor
# watch serves.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(GLIB2 QUIET IMPORTED_TARGET glib-2.0)
  pkg_check_modules(GOBJECT2 QUIET IMPORTED_TARGET gobject-2.0)
endif()
if(TARGET PkgConfig::GLIB2)
  target_link_libraries(vexa_socket_watch PRIVATE PkgConfig::GLIB2)
  target_compile_definitions(vexa_socket_watch PRIVATE VEXA_GLIB_WATCH=1)
endif()

# How both GUI programs end on a termination request, whatever dialog is
# open. Under GTK the toolkit's own dialogs are answered through GObject, and
# GLib tells whether a handler's loop is running.
add_library(vexa_termination STATIC termination.cpp)
target_include_directories(vexa_termination PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vexa_termination PUBLIC vexa_wx PRIVATE vexa_file_output)
if(TARGET PkgConfig::GOBJECT2)
  target_link_libraries(vexa_termination PRIVATE PkgConfig::GOBJECT2)
  target_compile_definitions(vexa_termination PRIVATE VEXA_GOBJECT=1)
endif()
