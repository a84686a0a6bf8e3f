// CAboutDlg: the About box: program icon, product line, build number, the
// maker's notice and an OK button; its texts are translated when it opens.
#pragma once

#include <QDialog>

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};
