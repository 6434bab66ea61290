// The modeless dialog that shows how far a load, save, add or extract has
// come. It stays on top, has a task-bar entry and offers nothing to close it:
// the operation that shows it frees it when it ends. UpdateProgress has the
// shape of TQuorProgressEvent and lets pending events run as the reports come.
#pragma once

#include "gamefiles/uTypes.h"
#include "windows/uDialogs.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <string>

class QLabel;
class QProgressBar;

class TfrmProgress : public QWidget {
    Q_OBJECT
public:
    explicit TfrmProgress(QWidget* Owner = nullptr);

    // Takes a report; pending events run at the first and the last report of
    // every stage and at least every few milliseconds in between. The labels
    // and the bar show the latest report whenever the dialog paints: they take
    // it before pending events run and before anything paints the dialog.
    void UpdateProgress(const std::string& FileName, TQuorProgressStage Stage, int32_t Position, int32_t Max);
    // Bound to this dialog, for an archive's OnProgress.
    TQuorProgressEvent ProgressEvent();

    static QString StageText(TQuorProgressStage Stage);

    QLabel* Label2;
    QLabel* lbStatus;
    QLabel* lbCount;
    QLabel* Label1;
    QLabel* lbFileName;
    QProgressBar* ProgressBar1;

protected:
    bool event(QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    // Puts the latest report on the labels and the bar, if they lack it.
    void ShowReport();

    // The latest report. Setting the texts and the bar for every report
    // would slow a load by half; only what is painted is seen.
    std::string FFileName;
    TQuorProgressStage FStage = psPreparing;
    int32_t FPosition = 0;
    // The bar's range as the operation set it; a range of 0..0 is drawn as
    // an empty bar, not as a busy indicator.
    int FMax = 100;
    int FValue = 0; // the bar's position
    bool FReportShown = true;
    bool FShowQueued = false; // a ShowReport waits for the next event run
    static constexpr int EventInterval = 15; // milliseconds between event runs
    QElapsedTimer FEventsRun;
};

// The dialog of the running operation; empty between operations.
extern TfrmProgress* frmProgress;

// One operation's dialog: made, stored in frmProgress, shown and painted at
// once; on leaving the scope (by an error too) hidden, freed, and frmProgress
// emptied again, and the keys go back where they were before it was shown.
class TProgressScope {
public:
    explicit TProgressScope(QWidget* Owner = nullptr);
    ~TProgressScope();
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;

    TfrmProgress* Dialog() const { return FDialog; }

private:
    TKeysKeeper FKeys; // first made, last given back: after the dialog is gone
    QPointer<TfrmProgress> FDialog; // an owner freed meanwhile took it along

    TfrmProgress* FPrevious;
};
