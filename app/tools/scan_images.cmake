# The pictures of the scanning steps (the presets' examples, the multi-scan
# help) in resources/velmarine/ and the list resources/velmarine_scan.qrc are
# drawn by this program; run
#   cmake --build <build> --target app-scan-images
# to draw them again into the source tree.
if(NOT TARGET suite_app)
  return()
endif()

add_executable(app-paint-scan-images EXCLUDE_FROM_ALL
  ${CMAKE_CURRENT_LIST_DIR}/paint_scan_images.cpp)
target_link_libraries(app-paint-scan-images PRIVATE Qt5::Gui)
add_custom_target(app-scan-images
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:app-paint-scan-images> ${CMAKE_CURRENT_LIST_DIR}/../resources
  DEPENDS app-paint-scan-images
  COMMENT "Drawing the scanning steps' pictures into app/resources/velmarine/")
