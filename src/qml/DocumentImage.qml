// An image of the document: as wide as the column allows, loaded from the web or the packaged
// assets, a red broken-image line with its alternative text when it cannot be loaded; a tap
// opens it full screen.
pragma ComponentBehavior: Bound
import QtQuick
import Pagelark
import Pagelark.Platform

Item {
    id: root

    required property string source
    required property string alt
    required property string title
    required property string href
    required property real availableWidth

    signal activated()

    // The page's ambient body text, which the broken-image line uses.
    readonly property int bodySize: 16
    readonly property real bodyLineHeight: 1.2

    readonly property var image: ImageBuilder.build(source, { src: source, alt: alt, title: title })
    readonly property real displayWidth: ImageBuilder.displayWidth(image, availableWidth)
    readonly property bool broken: picture.status === Image.Error
    readonly property bool ready: picture.status === Image.Ready

    objectName: "documentImage"
    width: broken ? Math.min(availableWidth, errorLine.implicitWidth) : displayWidth
    height: broken ? errorLine.height : picture.height
    implicitWidth: broken ? errorLine.implicitWidth
                          : image.width !== undefined ? image.width : picture.implicitWidth
    implicitHeight: height

    Image {
        id: picture
        objectName: "picture"
        width: root.displayWidth
        // Nothing is drawn and no room is taken until the picture has arrived.
        height: !root.ready ? 0
              : root.image.height !== undefined ? root.image.height
              : width * implicitHeight / Math.max(1, implicitWidth)
        visible: root.ready
        source: root.image.url
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        cache: true
        smooth: true
        mipmap: true
    }

    Item {
        id: errorLine
        objectName: "brokenImage"
        visible: root.broken
        width: root.availableWidth
        height: visible ? Math.max(icon.height, altText.visible ? altText.y + altText.height : 0) : 0
        implicitWidth: icon.width + (altText.text !== "" ? altText.implicitWidth : 0)

        Item {
            id: icon
            objectName: "brokenImageIcon"
            readonly property real size: root.bodySize * root.bodyLineHeight
            width: size
            height: size

            // Fonts take whole pixel sizes; a large glyph scaled down keeps the fraction.
            Text {
                objectName: "brokenImageGlyph"
                readonly property int referenceSize: 96
                width: referenceSize
                height: referenceSize
                scale: icon.size / referenceSize
                transformOrigin: Item.TopLeft
                text: Icons.brokenImage
                font.family: "Material Icons"
                font.pixelSize: referenceSize
                color: "#FF5252"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
        Text {
            id: altText
            objectName: "brokenImageAlt"
            x: icon.width
            y: Math.max(0, (icon.height - bodyMetrics.height) / 2)
            width: Math.max(0, errorLine.width - icon.width)
            visible: text !== ""
            text: root.image.alt
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: root.bodySize
            color: SchemeColors.onSurface
        }
        FontMetrics {
            id: bodyMetrics
            font: altText.font
        }
    }

    // The tap takes precedence over a link around the image: it opens the viewer only.
    MouseArea {
        id: tapArea
        objectName: "imageTapArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.activated()
    }

    Rectangle {
        objectName: "imageInk"
        anchors.fill: tapArea
        color: "black"
        opacity: tapArea.pressed ? 0.12 : tapArea.containsMouse ? 0.04 : 0
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }
}
