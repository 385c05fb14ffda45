# The PDF engine: poppler and qpdf, and the thirty-odd libraries they bring,
# behind the interface of src/pdf/PDFEngine.h in a module of their own,
# loaded the first time a PDF is opened (src/pdf/PDFEngineModule.cpp). The
# program starts without them.
#
# The module is built beside the program and installed in lib/plumora beside
# its bin folder; programs run from elsewhere in the build tree (the tests,
# the benchmarks) find it through the folder given to plumora_pdf here.

file(GLOB pdf_engine_sources CONFIGURE_DEPENDS src/pdf/engine/*.cpp src/pdf/engine/*.h)
# The plain helpers of the annotations it reads and writes, compiled into the
# module too: it shares no code with the program at run time.
list(APPEND pdf_engine_sources src/pdf/PDFAnnotation.cpp src/pdf/PDFAppearance.cpp
     src/pdf/PDFPageGeometry.cpp src/pdf/PDFTextLayout.cpp src/pdf/PDFTextStyle.cpp)
add_library(plumora_pdf_engine MODULE ${pdf_engine_sources})
set_target_properties(plumora_pdf_engine PROPERTIES
    PREFIX "" OUTPUT_NAME plumora-pdf
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    UNITY_BUILD OFF)
# Every symbol it uses comes from the libraries it names.
target_link_options(plumora_pdf_engine PRIVATE -Wl,--no-undefined)
target_include_directories(plumora_pdf_engine PRIVATE ${PLUMORA_INCLUDE_ROOTS}/pdf)
target_link_libraries(plumora_pdf_engine PRIVATE Qt6::Gui PkgConfig::POPPLER_QT6 PkgConfig::QPDF)

# The worker that draws and reads pages for the program in a process of its
# own, whose memory and time the program bounds (src/pdf/PDFWorkerDocument.h):
# it loads the module it is given, beside which it lies.
add_executable(plumora_pdf_worker src/pdf/worker/PDFWorkerMain.cpp src/pdf/PDFEngine.h
               src/pdf/PDFWorkerProtocol.h)
set_target_properties(plumora_pdf_worker PROPERTIES
    OUTPUT_NAME plumora-pdf-worker
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
    UNITY_BUILD OFF)
target_include_directories(plumora_pdf_worker PRIVATE ${PLUMORA_INCLUDE_ROOTS}/pdf)
target_link_libraries(plumora_pdf_worker PRIVATE Qt6::Gui)

# Whatever links the PDF library gets the module and the worker built with it.
add_dependencies(plumora_pdf plumora_pdf_engine plumora_pdf_worker)
target_compile_definitions(plumora_pdf PRIVATE PLUMORA_PDF_MODULE_DIR="${PROJECT_BINARY_DIR}")
install(TARGETS plumora_pdf_engine LIBRARY DESTINATION lib/plumora)
install(TARGETS plumora_pdf_worker RUNTIME DESTINATION lib/plumora)
