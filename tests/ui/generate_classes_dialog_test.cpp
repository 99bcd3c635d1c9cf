// The settings dialog of class generation as it shows: its count field holds the largest count.
#include "ui/controls/integer_edit.h"
#include "ui/layerprops/generate_classes_dialog.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(GenerateClassesDialog, TheCountFieldShowsTheLargestCountWhole)
{
    CGenerateClassesDialog dialog;
    dialog.SetClassCount(5);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* count = dialog.findChild<CIntegerEdit*>("countEdit");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->GetText(), "5");
    count->SetText("1000");
    const QLineEdit* text = count->findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    EXPECT_GE(text->width() - 4, text->fontMetrics().horizontalAdvance("1000")) << text->width();
}

} // namespace
