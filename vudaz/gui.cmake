# The window half of the device bus: pictures, controls, drawing helpers, the
# numeric text control, the cycle counter window and the I/O setup dialog.
include(${PROJECT_SOURCE_DIR}/cmake/embed.cmake)

add_library(vudaz_gui STATIC
  vudaz_pictures.cpp
  vudaz_buttons.cpp
  vudaz_draw.cpp
  number_text_ctrl.cpp
  vudaz_cyclecounter.cpp
  vudaz_device_window.cpp
  io_dialog.cpp)
target_link_libraries(vudaz_gui PUBLIC vudaz_model vplatform vexa_wx)
set(vudaz_pictures
  vudaz_bargraph8_view vudaz_switch8_view vudaz_hexdisplay_view vudaz_7seg_view vudaz_flipflop_view
  vudaz_terminal_view vudaz_keyboard_view vudaz_display_view vudaz_door_view vudaz_ioport_view
  vudaz_keypad_view vudaz_lcd_view vudaz_stepper_view
  jumper_on jumper_off switch_up switch_down vudaz_cyclecounter)
list(TRANSFORM vudaz_pictures PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/pictures/)
list(TRANSFORM vudaz_pictures APPEND .png)
vexa_embed_files(vudaz_gui vudaz_picture_data.h ${vudaz_pictures})
