#pragma once

#include "orvella_gallery/buttons/OrvellaButtons.h"

#include <QWidget>

namespace varno {

class FlowLayout;
class ResponsiveRow;

// The top of the fiscal-entry screen: its title and the five screen-wide
// buttons (sync, upload XML, launch XML, refresh, help). It holds no state of
// its own: the screen hands it its four busy flags, and a busy button shows
// its busy label (under the spinner) and the buttons whose work would clash
// are disabled.
class FiscalEntryHeader final : public QWidget {
    Q_OBJECT
public:
    struct Flags {
        bool loading = false; // a load of the screen's data or a document launch
        bool syncing = false; // the consultation of classified documents
        bool uploading = false; // a manual XML going to the service
        bool launching = false; // a manual XML going into the ERP
        bool operator==(const Flags &) const = default;
    };
    struct Handlers {
        PressHandler refresh;
        PressHandler sync;
        PressHandler uploadXml;
        PressHandler launchXml;
        PressHandler help;
    };

    // The title takes a third of the width from here on; below it the
    // buttons stand under the title.
    static constexpr int wideFrom = 760;

    FiscalEntryHeader(Handlers handlers, QWidget *parent = nullptr);

    void setFlags(const Flags &flags);
    const Flags &flags() const { return flags_; }
    bool isWide() const;

    OButton *syncButton() const { return sync_; }
    OButton *uploadButton() const { return upload_; }
    OButton *launchButton() const { return launch_; }
    OButton *refreshButton() const { return refresh_; }
    OButton *helpButton() const { return help_; }

private:
    void apply();

    Flags flags_;
    ResponsiveRow *row_;
    QWidget *titleBox_;
    QWidget *buttonsBox_;
    FlowLayout *buttons_;
    OButton *sync_;
    OButton *upload_;
    OButton *launch_;
    OButton *refresh_;
    OButton *help_;
};

} // namespace varno
