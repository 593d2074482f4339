#include <QTest>
class TstWorkshops final : public QObject {
    Q_OBJECT
};
QTEST_MAIN(TstWorkshops)
#include "tst_workshops.moc"
