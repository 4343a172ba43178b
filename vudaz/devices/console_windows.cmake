# Pictures of the console, display module, double hexadecimal display,
# dip-switch and Stork windows.
set(console_window_pictures vudaz_display vudaz_hexdisplay vudaz_switch8_kvarn vudaz_switch8_lark
  vudaz_switch8_vexa vudaz_stork)
list(TRANSFORM console_window_pictures PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/../pictures/)
list(TRANSFORM console_window_pictures APPEND .png)
vexa_embed_files(vudaz_devices console_window_pictures.h ${console_window_pictures})
