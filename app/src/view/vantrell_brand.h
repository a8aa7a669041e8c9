#pragma once

#include <QWidget>

// The maker's logo bar beside the printer panel.
class VantrellBrand : public QWidget {
    Q_OBJECT
public:
    explicit VantrellBrand(QWidget* parent = nullptr);
    ~VantrellBrand() override;
};
