# `cmake --install build --prefix DIR`: the programs in bin/, the data and
# the results schema in share/cascadium/. The program finds its data there
# when no data folder lies beside it.
include(GNUInstallDirs)
foreach(program cascadium cascadium-fluidbench cascadium-score-server)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/cascadium/data)
install(FILES ${CMAKE_SOURCE_DIR}/docs/results.schema.json DESTINATION ${CMAKE_INSTALL_DATADIR}/cascadium)
