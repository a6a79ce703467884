// One application object for the whole test executable; tests run offscreen (CTest sets the platform).
#include "ui/AccessibleText.h"
#include "ui/UiFont.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vorlik::useUiFont();
    vorlik::useAccessibleTexts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
