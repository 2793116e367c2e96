// The wrapping boxes need a QGuiApplication for fonts; tests run offscreen.
#include "host/qt/wrap/QtFonts.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Test discovery runs the program outside CTest's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    tav::InstallFontSubstitutions();
    return RUN_ALL_TESTS();
}
