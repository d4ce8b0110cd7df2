// The "Drawing Tools" toolbar: the ten tools as one radio group, the pointer down at start.
#pragma once

#include <QToolBar>
#include <array>

class QActionGroup;

namespace ff {

class TDrawingTools : public QToolBar
{
    Q_OBJECT
public:
    explicit TDrawingTools(QWidget* parent = nullptr);

    // The button of a tool (TCSDrawTool value), null for another value.
    QAction* ToolButton(int tool) const;
    // Presses a tool's button; emits ToolChosen as a click does.
    void Press(int tool);

signals:
    void ToolChosen(int tool);

private:
    QActionGroup* FGroup = nullptr;
    std::array<QAction*, 10> FButtons{};
};

} // namespace ff
