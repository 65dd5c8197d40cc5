// The Material 3 chrome: the app bar's colours, flat and tinted when the document scrolls under
// it, and the menus' and drawer's colour roles.
import QtQuick
import QtQuick.Controls.Material
import QtTest
import Pagelark
import Pagelark.Platform

TestCase {
    id: testCase
    name: "AppBar"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    Component {
        id: pageComponent
        HomePage {}
    }

    function makePage(width) {
        const page = createTemporaryObject(pageComponent, testCase, { width: width, height: 600 })
        verify(page)
        return page
    }

    function sameColour(actual, expected, what) {
        verify(Qt.colorEqual(actual, expected), what + ": " + actual + ", not " + expected)
    }

    function test_surfaceWithOnSurfaceTitle() {
        const page = makePage(900)
        sameColour(findChild(page, "appBarBackground").color, SchemeColors.surface, "bar")
        sameColour(findChild(page, "title").color, SchemeColors.onSurface, "title")
        for (const name of ["searchButton", "openButton", "recentButton", "settingsButton"])
            sameColour(findChild(page, name).Material.foreground, SchemeColors.onSurfaceVariant, name)
    }

    function test_tintedWhileTheDocumentIsScrolledUnder() {
        const page = makePage(900)
        page.state.blockModel.text = "Words of a long document. ".repeat(2000)
        const view = findChild(page, "markdownView")
        const bar = findChild(page, "appBarBackground")
        tryVerify(() => view.contentHeight > 2 * view.height)
        view.contentY = view.originY + 300
        tryVerify(() => Qt.colorEqual(bar.color, SchemeColors.surfaceContainer), 1000)
        view.contentY = view.originY
        tryVerify(() => Qt.colorEqual(bar.color, SchemeColors.surface), 1000)
        // A load puts the first block at the top: only the padding above it is under the bar.
        view.positionViewAtIndex(0, ListView.Beginning)
        wait(300)
        verify(Qt.colorEqual(bar.color, SchemeColors.surface))
    }

    // The plain tooltip: inverse surface; a click puts it away while the pointer stays.
    function test_tooltip() {
        const page = makePage(900)
        const button = findChild(page, "searchButton")
        verify(!findChild(button, "toolTip"), "made on the first hover")
        button.hoverEnabled = true // the offscreen platform turns hover effects off
        mouseMove(button, button.width / 2, button.height / 2)
        tryVerify(() => findChild(button, "toolTip"))
        const tip = findChild(button, "toolTip")
        tryCompare(tip, "visible", true, 2000)
        // Over the button's middle, under it or above it.
        const middle = tip.contentItem.mapToItem(button, tip.contentItem.width / 2, 0).x
        verify(Math.abs(middle - button.width / 2) < 1, "centred on its button: " + middle)
        compare(tip.text, "Search")
        sameColour(tip.background.color, SchemeColors.inverseSurface, "tooltip")
        mousePress(button, button.width / 2, button.height / 2)
        tryCompare(tip, "visible", false)
        mouseRelease(button, button.width / 2, button.height / 2)
        wait(700)
        compare(tip.visible, false)
        mouseMove(page, 10, 300)
        mouseMove(button, button.width / 2, button.height / 2)
        tryCompare(tip, "visible", true, 2000)
    }

    function test_menuButtonTakesNoKeys_data() {
        return [
            { tag: "recent files", button: "recentButton" },
            { tag: "settings", button: "settingsButton" },
        ]
    }

    // A click on a button leaves the keys where they were: once its menu closes, the window gives
    // them back to what held them in the page (the document), not to the button.
    function test_menuButtonTakesNoKeys(data) {
        const page = makePage(900)
        const view = findChild(page, "markdownView")
        view.forceActiveFocus()
        const button = findChild(page, data.button)
        mouseClick(button)
        tryVerify(() => button.menu && button.menu.opened)
        keyClick(Qt.Key_Escape)
        tryVerify(() => !button.menu.visible)
        verify(!button.focus)
        verify(view.focus)
    }

    function test_menusOnTheSurfaceContainer_data() {
        return [
            { tag: "recent", button: "recentButton", menu: "recentMenu" },
            { tag: "settings", button: "settingsButton", menu: "settingsMenu" },
        ]
    }

    function test_menusOnTheSurfaceContainer(data) {
        const page = makePage(900)
        findChild(page, data.button).clicked()
        const menu = findChild(page, data.menu)
        tryCompare(menu, "opened", true)
        sameColour(menu.background.color, SchemeColors.surfaceContainer, "menu")
        compare(menu.background.radius, 4)
        menu.close()
    }

    function test_drawerOnTheLowSurfaceContainer() {
        const page = makePage(600)
        findChild(page, "drawerButton").clicked()
        const drawer = findChild(page, "drawer")
        tryCompare(drawer, "opened", true)
        const background = findChild(drawer.background, "drawerBackground")
        sameColour(background.color, SchemeColors.surfaceContainerLow, "drawer")
        // Its outer corners are rounded; the inner ones lie outside the clip.
        compare(background.radius, 16)
        compare(background.x + background.width, drawer.width)
        verify(background.x < 0)
        drawer.close()
    }
}
