# Precompiled headers: the Qt, standard library and test framework headers
# that most files of a kind include, parsed once per kind instead of once per
# file. The first target of a kind builds them; every later target of that
# kind reuses its build (REUSE_FROM), which needs the same compiler flags, so
# the kinds follow the flags: the core, the interface libraries, the tests of
# the core and the tests of the interface.
#
# Configure with -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON to check that every
# file includes what it uses.

set(PLUMORA_PCH_core
    <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash>
    <QJsonArray> <QJsonDocument> <QJsonObject> <QJsonValue> <QList> <QObject> <QPointer>
    <QRegularExpression> <QSet> <QString> <QStringList> <QTimer> <QUuid>
    <algorithm> <functional> <memory> <optional> <utility> <vector>)
set(PLUMORA_PCH_ui ${PLUMORA_PCH_core}
    <QAction> <QApplication> <QBoxLayout> <QColor> <QEvent> <QFont> <QFontMetricsF> <QIcon>
    <QImage> <QLabel> <QMenu> <QPainter> <QPainterPath> <QPalette> <QPixmap> <QPushButton>
    <QTextBlock> <QTextCursor> <QTextDocument> <QTextEdit> <QVariantAnimation> <QWidget>)
set(PLUMORA_PCH_coretest ${PLUMORA_PCH_core} <QSignalSpy> <QTemporaryDir> <QTest>
    <gtest/gtest.h>)
set(PLUMORA_PCH_uitest ${PLUMORA_PCH_ui} <QSignalSpy> <QTemporaryDir> <QTest>
    <gtest/gtest.h>)
# The same for a test program that must build without waiting for another.
set(PLUMORA_PCH_journeys ${PLUMORA_PCH_uitest})

# plumora_precompile(<target> <kind>): gives the target the kind's headers.
function(plumora_precompile target kind)
    get_property(host GLOBAL PROPERTY PLUMORA_PCH_HOST_${kind})
    if(host)
        target_precompile_headers(${target} REUSE_FROM ${host})
    else()
        target_precompile_headers(${target} PRIVATE ${PLUMORA_PCH_${kind}})
        set_property(GLOBAL PROPERTY PLUMORA_PCH_HOST_${kind} ${target})
    endif()
endfunction()

# ccache caches files built with a precompiled header only when told that the
# header's macros and time stamps may be trusted, and when the preprocessed
# text names the header.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache" AND NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
        CCACHE_SLOPPINESS=pch_defines,time_macros
        ${CMAKE_CXX_COMPILER_LAUNCHER})
    add_compile_options(-fpch-preprocess)
endif()
