/*
 * Checks the window-fitting helpers with table-driven cases, each *_data function filling rows
 * that the matching test reads with QFETCH. PlaceOnScreens moves or shrinks a stored rectangle so
 * that it and a frame of QMargins(4, 28, 4, 4) lie on one of the given screen areas.
 * FirstPlacement centres a designed size on the available area. FitInto keeps a rectangle inside
 * an area, and StatusPanelWidths splits a width between two panels.
 */
#include "shell/screen_fit.h"

#include <QtTest>

using namespace vrs;

Q_DECLARE_METATYPE(QList<QRect>)

class TestScreenFit : public QObject {
    Q_OBJECT

private slots:
    void storedPlacement_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("expected");
        const QRect small(0, 0, 800, 600);
        const QRect wide(0, 0, 1920, 1080);
        const QRect right(1920, 0, 1280, 1024);
        QTest::addRow("fits: kept") << QRect(100, 100, 600, 400) << QList<QRect>{small}
                                    << QRect(100, 100, 600, 400);
        // The frame must fit too: 800 - 4 - 4 = 792 wide and 600 - 28 - 4 = 568 high, at the
        // margins' corner (4, 28).
        QTest::addRow("large window on a small screen: shrunk, frame inside")
            << QRect(50, 40, 976, 720) << QList<QRect>{small} << QRect(4, 28, 792, 568);
        QTest::addRow("partly off the right edge: moved back")
            << QRect(500, 100, 600, 400) << QList<QRect>{small} << QRect(196, 100, 600, 400);
        QTest::addRow("above the top: title bar brought down")
            << QRect(100, -50, 600, 400) << QList<QRect>{small} << QRect(100, 28, 600, 400);
        // Only the 1920-wide screen is left, so the frame is pulled back to end at 1916: 1916 -
        // 1000 = 916.
        QTest::addRow("second screen gone: onto the primary")
            << QRect(2000, 100, 1000, 700) << QList<QRect>{wide} << QRect(916, 100, 1000, 700);
        QTest::addRow("on the second screen: stays there")
            << QRect(2000, 100, 1000, 700) << QList<QRect>{wide, right}
            << QRect(2000, 100, 1000, 700);
        QTest::addRow("mostly on the second screen: kept whole there")
            << QRect(1800, 100, 1000, 700) << QList<QRect>{wide, right}
            << QRect(1924, 100, 1000, 700);
        QTest::addRow("panel at the top of the screen")
            << QRect(0, 0, 600, 400) << QList<QRect>{QRect(0, 32, 800, 568)}
            << QRect(4, 60, 600, 400);
    }

    void storedPlacement()
    {
        QFETCH(QRect, stored);
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, expected);
        QCOMPARE(PlaceOnScreens(stored, screens, QMargins(4, 28, 4, 4)), expected);
    }

    void firstStart_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("expected");
        // The frame is counted in the centring: (1920 - 984) / 2 + 4 = 472 and (1080 - 752) / 2 +
        // 28 = 192.
        QTest::addRow("large screen: designed size, centred")
            << QRect(0, 0, 1920, 1080) << QRect(472, 192, 976, 720);
        QTest::addRow("800x600: the whole screen")
            << QRect(0, 0, 800, 600) << QRect(4, 28, 792, 568);
        QTest::addRow("taskbar at the bottom")
            << QRect(0, 0, 1024, 728) << QRect(24, 28, 976, 696);
    }

    void firstStart()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, expected);
        const QRect placed = FirstPlacement(QSize(976, 720), available, QMargins(4, 28, 4, 4));
        QCOMPARE(placed, expected);
    }

    void documentInsideArea()
    {
        const QRect area(0, 0, 780, 420);
        // The bottom, 150 + 407 = 557, is past 420, so y becomes 420 - 407 = 13.
        QCOMPARE(FitInto(QRect(150, 150, 617, 407), area), QRect(150, 13, 617, 407));
        QCOMPARE(FitInto(QRect(0, 0, 900, 500), area), area);
        QCOMPARE(FitInto(QRect(10, 10, 100, 100), area), QRect(10, 10, 100, 100));
    }

    void statusPanels_data()
    {
        QTest::addColumn<int>("room");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        // At 826 the second keeps 500 and the first gets 326; at 450 the first holds 150 and the
        // second takes 300.
        QTest::addRow("wide: second keeps its width") << 826 << 326 << 500;
        QTest::addRow("narrow: second gives way") << 450 << 150 << 300;
        QTest::addRow("very narrow: both at their minimum") << 100 << 150 << 60;
    }

    void statusPanels()
    {
        QFETCH(int, room);
        QFETCH(int, first);
        QFETCH(int, second);
        const TPanelWidths widths = StatusPanelWidths(room, 150, 500, 60);
        QCOMPARE(widths.first, first);
        QCOMPARE(widths.second, second);
    }
};

QTEST_GUILESS_MAIN(TestScreenFit)
#include "tst_screen_fit.moc"
