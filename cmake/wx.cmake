# vexa_use_wx(target): compile and link a GUI target against wxWidgets.
# Debian's FindwxWidgets offers no imported target; wrap its variables once.
if(NOT TARGET vexa_wx)
  add_library(vexa_wx INTERFACE)
  target_include_directories(vexa_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(vexa_wx INTERFACE ${wxWidgets_DEFINITIONS})
  target_compile_options(vexa_wx INTERFACE ${wxWidgets_CXX_FLAGS})
  target_link_libraries(vexa_wx INTERFACE ${wxWidgets_LIBRARIES})
endif()
