# Pictures of the bargraph, 7-segment, stepper, door, LCD, keyboard module,
# keypad, flip-flop and I/O port windows.
set(display_window_pictures
  vudaz_bargraph8_kvarn vudaz_bargraph8_lark vudaz_bargraph8_vexa
  vudaz_7seg_kvarn vudaz_7seg_lark vudaz_7seg_vexa
  vudaz_stepper vudaz_door vudaz_lcd vudaz_keyboard vudaz_keypad vudaz_flipflop vudaz_ioport
  keypad_0 keypad_1 keypad_2 keypad_3 keypad_4 keypad_5 keypad_6 keypad_7 keypad_8 keypad_9
  keypad_a keypad_b keypad_c keypad_d keypad_star keypad_hash keypad_pressed)
list(TRANSFORM display_window_pictures PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/../pictures/)
list(TRANSFORM display_window_pictures APPEND .png)
vexa_embed_files(vudaz_devices display_window_pictures.h ${display_window_pictures})
