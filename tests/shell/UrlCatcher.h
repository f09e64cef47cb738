#pragma once

// Takes the URLs the program hands to the desktop, so tests start no browser.

#include <QObject>
#include <QUrl>

namespace vmk::test {

class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QUrl url;

public Q_SLOTS:
    void open(const QUrl &opened) { url = opened; }
};

} // namespace vmk::test
