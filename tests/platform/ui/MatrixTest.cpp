/*
 * Checks matrices of button cells, and the controls used in or beside them, with a recorder
 * standing as the target. A helper builds a matrix in a window, and the tests then select by tag,
 * click cells in code or post mouse events, and compare cell states with the messages the recorder
 * received. Setting a value or a selection in code must send nothing, while a click or a user's
 * move must send exactly one message. The last tests cover number reading, slider ranges and text
 * colour without a matrix.
 */
#include "platform/ui/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/Recorder.h"
#include "tests/support/HeadlessTest.h"

namespace {

class MatrixTest : public tktest::HeadlessTest {
protected:
    // A matrix in a window with cells of the type and tags given, all sending nothing of
    // their own; the matrix sends "changed:" to the recorder.
    tk::MatrixPtr matrixOf(tk::ButtonType type, std::initializer_list<int> tags) {
        // The fixture holds only the newest window, so a test that calls this in a loop replaces
        // the window of the row before.
        window_ = tk::Window::create(tk::makeRect(0, 0, 300, 200));
        auto matrix = tk::make<tk::Matrix>();
        for (int tag : tags) {
            auto cell = tk::make<tk::Button>();
            cell->setButtonType(type);
            cell->setTag(tag);
            // Cells are ordinary subviews, and the order of the tags given is the order in which
            // their states are compared later.
            matrix->addSubview(cell);
        }
        matrix->setAction(tk::sel("changed:"));
        matrix->setTarget(target_);
        window_->contentView()->addSubview(matrix);
        return matrix;
    }
    // Gives null when no cell has the tag or when the cell is not a button. Callers use the result
    // directly, so they must pass the tag of an existing button.
    static tk::ButtonPtr cell(const tk::MatrixPtr& m, int tag) {
        return std::dynamic_pointer_cast<tk::Button>(m->cellWithTag(tag));
    }
    // Lists the cells' values in cell order, 1 for on and 0 for off, so one comparison shows the
    // whole matrix.
    static std::vector<int> states(const tk::MatrixPtr& m) {
        std::vector<int> out;
        for (const auto& c : m->cells()) {
            out.push_back(c->intValue());
        }
        return out;
    }

    // One recorder serves all matrices of a test, and what it has received adds up until the test
    // clears it.
    std::shared_ptr<tktest::Recorder> target_ =
        tktest::makeRecorder("MatrixTestTarget", {"changed:", "own:"});
    tk::WindowPtr window_;
};

TEST_F(MatrixTest, ARadioGroupKeepsOneCellOnAndSelectsByTag) {
    auto m = matrixOf(tk::ButtonType::Radio, {-1, 0, 1, 2});
    EXPECT_TRUE(m->isRadioGroup());
    EXPECT_EQ(m->selectedCell(), nullptr);

    // The steps share one matrix, so each starts from the state the one before left. The unknown
    // tag 7 comes while the cell tagged -1 is on, which shows that a failed search also turns that
    // cell off.
    struct Step {
        const char* name;
        int tag;
        bool found;
        std::vector<int> states;
    } steps[] = {
        {"the middle button", 2, true, {0, 0, 0, 1}},
        {"none (a tag of -1 is a cell like any other)", -1, true, {1, 0, 0, 0}},
        {"a tag no cell has leaves none on", 7, false, {0, 0, 0, 0}},
        {"the left button", 0, true, {0, 1, 0, 0}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(m->selectCellWithTag(s.tag), s.found);
        EXPECT_EQ(states(m), s.states);
        EXPECT_EQ(m->selectedCell(), s.found ? m->cellWithTag(s.tag) : nullptr);
    }
    // Selecting sends nothing: only the user's clicks do.
    EXPECT_TRUE(target_->received.empty());
}

TEST_F(MatrixTest, AClickOnACellSendsTheMatrixAsTheSender) {
    struct Case {
        const char* name;
        tk::ButtonType type;
        int clicked;
        // Both lists are indexed by tag, since the cells below get the tags 0, 1 and 2 in order.
        std::vector<int> before;
        std::vector<int> after;
    } cases[] = {
        {"a check box turns on, the others stay", tk::ButtonType::Switch, 1, {1, 0, 1}, {1, 1, 1}},
        {"a check box turns off", tk::ButtonType::Switch, 2, {1, 0, 1}, {1, 0, 0}},
        {"a radio button turns on, the other off", tk::ButtonType::Radio, 1, {1, 0, 0}, {0, 1, 0}},
        {"a radio button already on stays on", tk::ButtonType::Radio, 0, {1, 0, 0}, {1, 0, 0}},
        {"a push button keeps its state", tk::ButtonType::MomentaryPush, 2, {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages of the row before would otherwise count towards the single one expected below.
        target_->received.clear();
        auto m = matrixOf(c.type, {0, 1, 2});
        for (int i = 0; i < 3; ++i) {
            cell(m, i)->setState(c.before[i]);
        }
        EXPECT_TRUE(cell(m, c.clicked)->performClick());
        EXPECT_EQ(states(m), c.after);
        ASSERT_EQ(target_->selectors(), std::vector<std::string>{"changed:"});
        EXPECT_EQ(target_->received[0].args.at(0).objectValue(), m);
        // The clicked cell counts as selected whatever its state: in the second row the check box
        // has just been turned off and is still the selected cell.
        EXPECT_EQ(m->selectedCell(), m->cellWithTag(c.clicked));
    }
}

TEST_F(MatrixTest, ACellsOwnActionWinsButTheSenderIsStillTheMatrix) {
    auto m = matrixOf(tk::ButtonType::MomentaryPush, {2500, 4000});
    // The cell gets an action but no target of its own, so "own:" has to travel to the matrix's
    // target. Only that message may arrive, without a "changed:" beside it.
    cell(m, 4000)->setAction(tk::sel("own:"));
    cell(m, 4000)->performClick();
    ASSERT_EQ(target_->selectors(), std::vector<std::string>{"own:"});
    EXPECT_EQ(target_->received[0].args.at(0).objectValue(), m);

    // Disabled cells and a disabled matrix send nothing.
    target_->received.clear();
    cell(m, 2500)->setEnabled(false);
    EXPECT_FALSE(cell(m, 2500)->performClick());
    // The cell is enabled again first, so that the next refusal can come only from the disabled
    // matrix.
    cell(m, 2500)->setEnabled(true);
    m->setEnabled(false);
    EXPECT_FALSE(cell(m, 2500)->performClick());
    EXPECT_TRUE(target_->received.empty());
}

TEST_F(MatrixTest, ASearchByTagFindsMatricesNeverTheirCells) {
    // Two matrices whose cells repeat tags of each other and of the second matrix.
    auto first = matrixOf(tk::ButtonType::Switch, {11, 12, 13});
    auto second = tk::make<tk::Matrix>();
    second->setTag(13);
    second->addSubview(tk::make<tk::TextField>());
    window_->contentView()->addSubview(second);
    first->setTag(11);
    auto content = window_->contentView();
    // The first matrix has a cell tagged 13 and was added earlier, yet the second matrix is found.
    // Likewise 11 gives the matrix and not its cell, and 12, which only a cell has, gives nothing.
    EXPECT_EQ(content->viewWithTag(13), second);
    EXPECT_EQ(content->viewWithTag(11), first);
    EXPECT_EQ(content->viewWithTag(12), nullptr);
    // The cells themselves are found through their matrix; text cells count as cells.
    EXPECT_NE(first->cellWithTag(12), nullptr);
    EXPECT_EQ(second->cells().size(), 1u);
    EXPECT_FALSE(second->isRadioGroup());
}

TEST_F(MatrixTest, AMouseClickInTheWindowTogglesACheckBoxCell) {
    auto m = matrixOf(tk::ButtonType::Switch, {0});
    m->setFrame(tk::makeRect(10, 10, 100, 40));
    auto box = cell(m, 0);
    // With the matrix at (10, 10), the cell covers x from 10 to 90 and y from 10 to 38 in the
    // window, so the click at (20, 20) falls on it. Both frames must be set before the click,
    // because the helper sets none.
    box->setFrame(tk::makeRect(0, 0, 80, 28));
    window_->makeKeyAndOrderFront();
    // The posted mouse events take screen positions, hence the conversion from the window's
    // coordinates.
    tk::Point at = window_->convertBaseToScreen(tk::Point{20, 20});
    hb().post(mouse(tk::LeftMouseDown, at.x, at.y));
    hb().post(mouse(tk::LeftMouseUp, at.x, at.y));
    runFor(0.1);
    EXPECT_EQ(box->state(), 1);
    EXPECT_EQ(target_->selectors(), std::vector<std::string>{"changed:"});
}

TEST_F(MatrixTest, ControlsReadTheirValuesAsNumbers) {
    auto field = tk::make<tk::TextField>();
    // Reading takes the leading number and ignores what follows; text without one reads as 0. The
    // integer drops the fraction, 2.5 giving 2, and stops at the largest 32-bit value, while the
    // double keeps the full 99999999999.
    struct Case {
        const char* text;
        int asInt;
        double asDouble;
    } cases[] = {
        {"15", 15, 15.0}, {" -7", -7, -7.0}, {"12 px", 12, 12.0},
        {"", 0, 0.0},     {"abc", 0, 0.0},   {"99999999999", INT32_MAX, 99999999999.0},
        {"2.5", 2, 2.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        field->setStringValue(c.text);
        EXPECT_EQ(field->intValue(), c.asInt);
        EXPECT_DOUBLE_EQ(field->doubleValue(), c.asDouble);
    }
    field->setIntValue(500);
    EXPECT_EQ(field->stringValue(), "500");

    auto box = tk::make<tk::Button>();
    box->setButtonType(tk::ButtonType::Switch);
    box->setIntValue(5);  // any non-zero value is on
    EXPECT_EQ(box->state(), 1);
    EXPECT_EQ(box->intValue(), 1);
}

TEST_F(MatrixTest, ASliderKeepsItsValueInItsRangeAndSendsWhenMoved) {
    auto slider = tk::make<tk::Slider>();
    slider->setRange(0.0, 59.9);
    slider->setAction(tk::sel("changed:"));
    slider->setTarget(target_);
    // The rows act on one slider in turn. The last starts from the 59.9 left by the row before it,
    // so changing the order changes what that row checks.
    struct Case {
        const char* name;
        double set;
        double value;
    } cases[] = {
        {"inside", 12.5, 12.5},  {"below", -3, 0.0},          {"above", 75, 59.9},
        {"the top", 59.9, 59.9}, {"not a number", NAN, 59.9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        slider->setDoubleValue(c.set);
        EXPECT_DOUBLE_EQ(slider->doubleValue(), c.value);
    }
    EXPECT_TRUE(target_->received.empty());  // setting is not moving
    // Unlike the setter, this stands for the user's hand, so the action goes out with the slider
    // as its sender.
    slider->userMovedTo(25.0);
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 25.0);
    ASSERT_EQ(target_->selectors(), std::vector<std::string>{"changed:"});
    EXPECT_EQ(target_->received[0].args.at(0).objectValue(), slider);
    // A range given the wrong way round is turned, and the value brought inside it.
    slider->setRange(10.0, 5.0);
    // The ends 10 and 5 become a range from 5 to 10. The value was still 25 from the move, so it
    // comes down to the new upper end.
    EXPECT_DOUBLE_EQ(slider->minValue(), 5.0);
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 10.0);
}

TEST_F(MatrixTest, TextFieldsKeepTheirColour) {
    auto field = tk::make<tk::TextField>();
    EXPECT_EQ(field->textColor(), tk::Color::blackColor());
    field->setTextColor(tk::Color::redColor());
    EXPECT_EQ(field->textColor(), tk::Color::redColor());
}

}  // namespace
