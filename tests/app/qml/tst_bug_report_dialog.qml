// The bug report's dialogs: how each way of closing answers, the field's size and focus.
import QtQuick
import QtQuick.Controls
import QtTest
import Pagelark

Item {
    id: root
    width: 800
    height: 600

    BugReportDialog {
        id: dialog
    }
    GatheringDialog {
        id: gathering
    }
    SignalSpy {
        id: sendSpy
        target: dialog
        signalName: "sendRequested"
    }
    SignalSpy {
        id: cancelSpy
        target: dialog
        signalName: "cancelled"
    }

    TestCase {
        name: "BugReportDialog"
        when: windowShown

        function field() { return findChild(dialog.contentItem, "bugReportField") }
        function scroller() { return findChild(dialog.contentItem, "bugReportScroller") }

        function openDialog() {
            dialog.open()
            tryCompare(dialog, "opened", true)
        }

        function cleanup() {
            dialog.close()
            tryCompare(dialog, "visible", false)
            gathering.close()
            tryCompare(gathering, "visible", false)
            sendSpy.clear()
            cancelSpy.clear()
        }

        function test_close_data() {
            return [
                { tag: "send with empty field", text: "", how: "send", sent: true },
                { tag: "send with lines", text: "Crash\non open", how: "send", sent: true },
                { tag: "cancel button", text: "Crash", how: "cancel", sent: false },
                { tag: "tap outside", text: "Crash", how: "outside", sent: false },
                { tag: "escape", text: "Crash", how: "escape", sent: false },
            ]
        }

        function test_close(data) {
            openDialog()
            field().text = data.text
            if (data.how === "send")
                mouseClick(findChild(dialog.footer, "bugReportSend"))
            else if (data.how === "cancel")
                mouseClick(findChild(dialog.footer, "bugReportCancel"))
            else if (data.how === "outside")
                mouseClick(root, 5, 5)
            else
                keyClick(Qt.Key_Escape)
            tryCompare(dialog, "visible", false)

            compare(sendSpy.count, data.sent ? 1 : 0)
            compare(cancelSpy.count, data.sent ? 0 : 1)
            if (data.sent)
                compare(sendSpy.signalArguments[0][0], data.text)
        }

        function test_fieldFocusedAndEmptyOnOpen() {
            openDialog()
            field().text = "left over"
            dialog.close()
            tryCompare(dialog, "visible", false)
            openDialog()
            compare(field().text, "")
            tryCompare(field(), "activeFocus", true)
            keyClick(Qt.Key_A)
            compare(field().text, "a")
            compare(findChild(dialog.footer, "bugReportSend").enabled, true)
        }

        // The field's height once the dialog's layout has taken this text in.
        function heightFor(text) {
            field().text = text
            waitForItemPolished(dialog.contentItem)
            return scroller().height
        }

        function test_fieldShowsThreeToSixLines() {
            openDialog()
            const three = heightFor("one")
            compare(heightFor("one\ntwo\nthree"), three)
            const six = heightFor("1\n2\n3\n4\n5\n6")
            verify(six > three * 1.5, "grows with its lines: " + three + " → " + six)
            compare(heightFor("1\n2\n3\n4\n5\n6\n7\n8\n9\n10"), six)
            const four = heightFor("1\n2\n3\n4")
            verify(four > three && four < six, "grows line by line")
        }

        function test_gatheringCannotBeDismissed() {
            gathering.open()
            tryCompare(gathering, "opened", true)
            mouseClick(root, 5, 5)
            keyClick(Qt.Key_Escape)
            compare(gathering.visible, true)
        }
    }
}
