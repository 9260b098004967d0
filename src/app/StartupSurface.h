#pragma once

#include <QWidget>

namespace varno {

// The splash shown while start-up reads the control key and opens the
// preferences: a white card centred on a light grey background, with a small
// spinner, a bold title and a muted line.
class StartupSurface final : public QWidget {
    Q_OBJECT
public:
    explicit StartupSurface(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *card_ = nullptr;
};

} // namespace varno
