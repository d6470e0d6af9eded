# What `cmake --install` puts in place: the program, its desktop entry, icon, AppStream
# metadata, licence and third-party notices.
include(GNUInstallDirs)

install(TARGETS vadora-lavori RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES "${PROJECT_SOURCE_DIR}/assets/${ML_ID_APP}.desktop"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${PROJECT_SOURCE_DIR}/assets/${ML_ID_APP}.metainfo.xml"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES "${ML_ICONA_SVG}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(lato ${ML_LATI_ICONA})
  install(FILES "${ML_ICONE_DIR}/${lato}x${lato}/apps/${ML_ID_APP}.png"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${lato}x${lato}/apps)
endforeach()
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" "${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES.txt"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vadora-lavori)
