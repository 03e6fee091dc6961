// Check boxes, combo boxes and radio groups bound to a choice observable: a user change writes the
// observable; a change of the observable (a refresh) sets the check, selection or button.
#pragma once

#include "bridge/observables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>

#include <vector>

class QButtonGroup;

namespace sonivale {

class CObsCheckBox : public QCheckBox, public CObserver {
    Q_OBJECT
public:
    CObsCheckBox(const QString& text, CEFXChoiceValObs& observable, QWidget* parent = nullptr);
    ~CObsCheckBox() override;
    void Update(CObservable* changed) override;

private:
    CEFXChoiceValObs& m_observable;
};

class CObsComboBox : public QComboBox, public CObserver {
    Q_OBJECT
public:
    CObsComboBox(const std::vector<const char*>& items,
                 CEFXChoiceValObs& observable,
                 QWidget* parent = nullptr);
    ~CObsComboBox() override;
    void Update(CObservable* changed) override;

private:
    CEFXChoiceValObs& m_observable;
};

class CObsRadioGroup : public QGroupBox, public CObserver {
    Q_OBJECT
public:
    // Button i shows texts[i] and stands for values[i].
    CObsRadioGroup(const QString& title,
                   const std::vector<const char*>& texts,
                   const std::vector<int>& values,
                   CEFXChoiceValObs& observable,
                   bool vertical,
                   QWidget* parent = nullptr);
    ~CObsRadioGroup() override;
    void Update(CObservable* changed) override;
    QAbstractButton* ButtonForValue(int value) const;

private:
    CEFXChoiceValObs& m_observable;
    QButtonGroup* m_group;
    std::vector<int> m_values;
};

} // namespace sonivale
