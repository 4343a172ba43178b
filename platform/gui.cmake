# Board pictures, the Target page of the settings dialogs, and
# the settings folder and file, shared by the simulator and the IDE.
include(${PROJECT_SOURCE_DIR}/cmake/embed.cmake)
add_library(vp_boardpictures STATIC board_pictures.cpp settings_folder.cpp
  settings_target_page.cpp settings_file.cpp)
target_include_directories(vp_boardpictures PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vp_boardpictures PUBLIC vplatform vexa_wx vexa_file_output)
set(board_pictures cairn_view holm_view skerry_view brae_view tarn_view fell_view)
list(TRANSFORM board_pictures PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/pictures/)
list(TRANSFORM board_pictures APPEND .png)
vexa_embed_files(vp_boardpictures board_picture_data.h ${board_pictures})
