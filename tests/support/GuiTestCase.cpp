#include "GuiTestCase.h"

#include "GuiDriver.h"
#include "TestServer.h"
#include "widgets/MessageBox.h"

#include <QTest>

void GuiTestCase::initTestCase() {
    SKIP_UNLESS_TEST_SERVER_READY();
    GuiDriver::initTestApplication();
}

void GuiTestCase::init() {
    MessageBox::startRecording();
}

void GuiTestCase::cleanup() {
    QCOMPARE(MessageBox::unansweredQuestions(), 0);
    const auto shown = MessageBox::takeShown();
    QVERIFY2(shown.isEmpty(), qPrintable(shown.isEmpty() ? QString() : shown.first().text));
}
