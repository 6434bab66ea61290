// A document window for tests: answers the child-window messages from its
// fields and writes what it was told into a shared log.
#pragma once

#include "windows/uForms.h"
#include "windows/uUtils.h"

#include "gamefiles/uErrors.h"

#include <QWidget>

#include <string>
#include <vector>

// Stands in for an open document window: each child message is logged by number, then answered
// from the fields or turned into a line in the caller's log. The log is borrowed and may be null;
// several windows can share one to show the order of their saves and closes.
class TFakeDocument : public QWidget, public TChildMessageHandler {
public:
    TFakeDocument(std::string Path, intptr_t ModifiedAnswer, std::vector<std::string>* Log = nullptr)
        : FPath(std::move(Path)), FModifiedAnswer(ModifiedAnswer), FLog(Log)
    {
        RegisterForm(this);
    }

    void HandleChildMessage(TMessage& Message) override
    {
        Messages.push_back(Message.Msg);
        if (AnswerFileNameMessage(Message, FPath))
            return;
        switch (Message.Msg) {
        case WM_CHILD_ISMODIFIED:
            Message.Result = FModifiedAnswer;
            break;
        // A failing save throws before the note and before the modified answer is cleared, so the
        // document still reports its old state and the log shows no save.
        case WM_CHILD_SAVE:
            if (FailSave)
                throw EInOutError("Disk full");
            Note("save " + FPath);
            FModifiedAnswer = 0;
            break;
        case WM_CHILD_CLOSE:
            Note("close " + FPath);
            close();
            break;
        default:
            break;
        }
    }

    std::vector<uint32_t> Messages;
    bool FailSave = false;

private:
    void Note(const std::string& Text)
    {
        if (FLog != nullptr)
            FLog->push_back(Text);
    }

    std::string FPath;
    intptr_t FModifiedAnswer;
    std::vector<std::string>* FLog;
};
