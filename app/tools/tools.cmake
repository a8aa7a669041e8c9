# The pictures of the editor's controls, the help card and the built-in sky
# boxes in resources/ (and resources/editor_images.qrc, which names them) are
# drawn by this program; run
#   cmake --build <build> --target app-images
# to draw them again into the source tree.
if(NOT TARGET suite_app)
  return()
endif()

add_executable(app-paint-images EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/paint_images.cpp)
target_include_directories(app-paint-images PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../src)
target_link_libraries(app-paint-images PRIVATE Qt5::Gui)
add_custom_target(app-images
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:app-paint-images> ${CMAKE_CURRENT_LIST_DIR}/../resources
  DEPENDS app-paint-images
  COMMENT "Drawing the editor's pictures and sky boxes into app/resources/")

# The scanner program's pictures in resources/velmarine/ (and
# resources/velmarine_images.qrc) are drawn by this one; run
#   cmake --build <build> --target app-scanner-images
# to draw them again into the source tree.
add_executable(app-paint-scanner-images EXCLUDE_FROM_ALL
  ${CMAKE_CURRENT_LIST_DIR}/paint_scanner_images.cpp)
target_link_libraries(app-paint-scanner-images PRIVATE Qt5::Gui)
add_custom_target(app-scanner-images
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:app-paint-scanner-images> ${CMAKE_CURRENT_LIST_DIR}/../resources
  DEPENDS app-paint-scanner-images
  COMMENT "Drawing the scanner program's pictures into app/resources/velmarine/")
