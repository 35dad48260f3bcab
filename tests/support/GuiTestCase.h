#pragma once

#include <QObject>

// The frame of a GUI test suite: the test application is set up once, message boxes are
// recorded for each test, and a box that a test did not take (or a question it did not answer)
// fails that test. A suite derives from it and adds its own test slots.
class GuiTestCase : public QObject {
    Q_OBJECT

protected Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
};
