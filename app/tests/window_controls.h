#pragma once

#include <QString>
#include <QStringList>

class EditorGLWidget;
class LayeredButton;
class LoomsteadWindow;
class QAction;
class QMenu;
class QWidget;

// The controls of the printing program's main window as the user finds them.
namespace apptest {

// The window's action with that text; null when there is none.
QAction* findAction(QWidget* window, const QString& text);

// The window's 3D view.
EditorGLWidget* viewOf(LoomsteadWindow* window);

// The button over the view (or in the window) with that caption; null when
// there is none.
LayeredButton* overlayButton(LoomsteadWindow* window, const QString& caption);

// The entries of a menu: action texts, "-" for separators, submenus by title.
QStringList menuEntries(QMenu* menu);

// The submenu of that title; null when there is none.
QMenu* submenu(QMenu* menu, const QString& title);

}  // namespace apptest
