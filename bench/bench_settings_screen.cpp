// The settings screen's costs against bare Qt widgets in the same run:
// "Conexoes" pressed to painted with 100 branches, a keystroke in the CFOP
// rules with 300 rules and 100 pending ones, and the first paint of the tabs
// that hold 20,000 rules and pairs or 20,000 branches.

#include "ScreenSamples.h"
#include "features/FakeSettingsViewSource.h"
#include "features/settings/IcmsRulesEditors.h"
#include "features/settings/SettingsTabs.h"
#include "features/settings/SettingsView.h"
#include "theme/ApplicationStyle.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

namespace {

using namespace varno;
using varno::testing::FakeSettingsViewSource;

// Runs what the press queued and paints the window at once.
void settle(QWidget &window)
{
    static const bool themed = [] {
        applyApplicationTheme(Brightness::light);
        return true;
    }();
    (void)themed;
    QCoreApplication::processEvents();
    window.repaint();
}

QString rulesText(int count)
{
    QStringList groups;
    groups.reserve(count);
    for (int i = 0; i < count; ++i)
        groups << QStringLiteral("{\"TIPO\":\"%1\",\"cfop\":{\"cfop_estadual\":\"%2\",\"cfop_interestadual\":\"6102\"},"
                                 "\"CSTs\":[{\"CST\":\"000\"},{\"CST\":\"020\"}]}")
                      .arg(QStringLiteral("CEVSTADL").at(i % 8))
                      .arg(5000 + i % 999);
    return QStringLiteral("{\"agrupamentos\":[") + groups.join(QLatin1Char(',')) + QStringLiteral("]}");
}

QString pairsText(int count)
{
    QStringList pairs;
    pairs.reserve(count);
    for (int i = 0; i < count; ++i)
        pairs << QStringLiteral("{\"cst\":\"%1\",\"csosn\":\"%2\",\"descricao\":\"Par %3\"}")
                     .arg(i % 999, 3, 10, QLatin1Char('0'))
                     .arg(100 + i % 800)
                     .arg(i);
    return QLatin1Char('[') + pairs.join(QLatin1Char(',')) + QLatin1Char(']');
}

QList<CfopPendingRule> pendingRules(int count)
{
    QList<CfopPendingRule> rules;
    for (int i = 0; i < count; ++i) {
        CfopPendingRule rule;
        rule.branchId = QString::number(1 + i % 4);
        rule.branchName = QStringLiteral("Loja %1").arg(1 + i % 4);
        rule.operation = QStringLiteral("V");
        rule.csts = { QString::number(100 + i) };
        rule.products = 3;
        rule.returns = 5;
        rule.reason = QStringLiteral("Sem CFOP para a operacao.");
        rules.append(rule);
    }
    return rules;
}

// "Conexoes" pressed on the settings screen (from "Fiscal") to its first
// paint, with 100 branches.
void settingsConnectionsTabShown(benchmark::State &state)
{
    FakeSettingsViewSource source;
    source.unlocked = true;
    source.setBranches(bench::sampleBranches(100));
    SettingsView view(source);
    view.resize(1400, 900);
    view.show();
    settle(view);
    for (auto _ : state) {
        view.tabs()->select(0);
        settle(view);
        state.PauseTiming();
        view.tabs()->select(2);
        settle(view);
        QTest::qWait(200); // the cross-fade ends
        state.ResumeTiming();
    }
}
BENCHMARK(settingsConnectionsTabShown)->Unit(benchmark::kMillisecond)->Iterations(10);

// Reference: a bare page of 100 labelled buttons swapped in by a press.
void bareTabShown(benchmark::State &state)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *stack = new QStackedWidget(&window);
    column->addWidget(stack);
    auto *empty = new QWidget(stack);
    stack->addWidget(empty);
    window.resize(1400, 900);
    window.show();
    settle(window);
    for (auto _ : state) {
        auto *scroll = new QScrollArea(stack);
        auto *page = new QWidget;
        auto *rows = new QVBoxLayout(page);
        for (int i = 0; i < 100; ++i)
            rows->addWidget(new QPushButton(QStringLiteral("Filial %1 - 27.586.543/0001-99 - Campinas/SP").arg(i)));
        scroll->setWidget(page);
        scroll->setWidgetResizable(true);
        stack->addWidget(scroll);
        stack->setCurrentWidget(scroll);
        settle(window);
        state.PauseTiming();
        stack->setCurrentWidget(empty);
        delete scroll;
        settle(window);
        state.ResumeTiming();
    }
}
BENCHMARK(bareTabShown)->Unit(benchmark::kMillisecond)->Iterations(10);

// One keystroke in a CFOP field with 300 rules and 100 pending ones shown,
// to the repaint of the window.
void cfopRulesKeystroke(benchmark::State &state)
{
    FakeSettingsViewSource source;
    source.unlocked = true;
    source.form.icmsCfopRulesController.setText(rulesText(300));
    source.pendingRules = pendingRules(100);
    QScrollArea page;
    page.setWidgetResizable(true);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    auto *editor = new IcmsCfopRulesEditor(source, content);
    column->addWidget(editor);
    page.setWidget(content);
    page.resize(1400, 900);
    page.show();
    settle(page);
    settle(page);
    auto *field = qobject_cast<QLineEdit *>(
        editor->table()->indexWidget(editor->model()->index(0, IcmsCfopRulesModel::cfopEstadual)));
    if (!field) {
        state.SkipWithError("no open CFOP field");
        return;
    }
    field->setFocus();
    int i = 0;
    for (auto _ : state) {
        QTest::keyClick(field, (i++ % 2) ? Qt::Key_Backspace : Qt::Key_9);
        settle(page);
    }
}
BENCHMARK(cfopRulesKeystroke)->Unit(benchmark::kMillisecond)->Iterations(40);

// Reference: a keystroke in a bare line edit of a bare window.
void bareKeystroke(benchmark::State &state)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *field = new QLineEdit(&window);
    column->addWidget(field);
    window.resize(1400, 900);
    window.show();
    settle(window);
    field->setFocus();
    int i = 0;
    for (auto _ : state) {
        QTest::keyClick(field, (i++ % 2) ? Qt::Key_Backspace : Qt::Key_9);
        settle(window);
    }
}
BENCHMARK(bareKeystroke)->Unit(benchmark::kMillisecond)->Iterations(40);

// The "Fiscal" tab with 20,000 CFOP rules, 20,000 pairs and 20,000 pending
// rules, built and painted.
void fiscalTabWithTwentyThousandRules(benchmark::State &state)
{
    FakeSettingsViewSource source;
    source.unlocked = true;
    source.form.icmsCfopRulesController.setText(rulesText(20000));
    source.form.icmsCstCsosnMappingsController.setText(pairsText(20000));
    source.pendingRules = pendingRules(20000);
    for (auto _ : state) {
        SettingsView view(source);
        view.resize(1400, 900);
        view.show();
        settle(view);
    }
}
BENCHMARK(fiscalTabWithTwentyThousandRules)->Unit(benchmark::kMillisecond)->Iterations(2);

// "Conexoes" with 20,000 branches, built and painted.
void connectionsTabWithTwentyThousandBranches(benchmark::State &state)
{
    FakeSettingsViewSource source;
    source.unlocked = true;
    source.setBranches(bench::sampleBranches(20000));
    for (auto _ : state) {
        SettingsView view(source);
        view.resize(1400, 900);
        view.show();
        settle(view);
        view.tabs()->select(0);
        settle(view);
    }
}
BENCHMARK(connectionsTabWithTwentyThousandBranches)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
