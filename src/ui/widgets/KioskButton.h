#pragma once

#include <QColor>
#include <QIcon>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVariantMap>
#include <QWidget>

class QFrame;
class QPainter;
class QShortcut;

// The kiosk's owner-drawn push button. It paints its own face, frame, icon and caption in one of
// several drawing styles, follows the pointer for its hover look, shows its own tooltip and can act
// as a toggle. It only raises clicked, mouseEntered and mouseLeft: what a click means is the holder's
// business. readProperties() and writeProperties() use the keys the designs are saved under.
class KioskButton final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int buttonStyle READ buttonStyle WRITE setButtonStyle)
    Q_PROPERTY(int nonThemeStyle READ nonThemeStyle WRITE setNonThemeStyle)
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QIcon icon READ icon WRITE setIcon)
    Q_PROPERTY(int iconAlign READ iconAlign WRITE setIconAlign)
    Q_PROPERTY(int iconSize READ iconSize WRITE setIconSize)
    Q_PROPERTY(int captionAlign READ captionAlign WRITE setCaptionAlign)
    Q_PROPERTY(bool showFocus READ showFocus WRITE setShowFocus)
    Q_PROPERTY(bool useCustomColors READ useCustomColors WRITE setUseCustomColors)
    Q_PROPERTY(QColor backColor READ backColor WRITE setBackColor)
    Q_PROPERTY(QColor highlightColor READ highlightColor WRITE setHighlightColor)
    Q_PROPERTY(QColor fontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(QColor fontHighlightColor READ fontHighlightColor WRITE setFontHighlightColor)
    Q_PROPERTY(QString toolTipText READ toolTipText WRITE setToolTipText)
    Q_PROPERTY(QString toolTipTitle READ toolTipTitle WRITE setToolTipTitle)
    Q_PROPERTY(int toolTipIcon READ toolTipIcon WRITE setToolTipIcon)
    Q_PROPERTY(int toolTipType READ toolTipType WRITE setToolTipType)
    Q_PROPERTY(QColor toolTipBackColor READ toolTipBackColor WRITE setToolTipBackColor)
    Q_PROPERTY(QColor toolTipForeColor READ toolTipForeColor WRITE setToolTipForeColor)
    Q_PROPERTY(int buttonType READ buttonType WRITE setButtonType)
    Q_PROPERTY(bool value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QColor maskColor READ maskColor WRITE setMaskColor)
    Q_PROPERTY(bool useMaskColor READ useMaskColor WRITE setUseMaskColor)
    Q_PROPERTY(int mousePointer READ mousePointer WRITE setMousePointer)
    Q_PROPERTY(bool roundedBordersByTheme READ roundedBordersByTheme WRITE setRoundedBordersByTheme)
    Q_PROPERTY(bool rightToLeft READ rightToLeft WRITE setRightToLeft)

public:
    enum class State
    {
        Normal = 1,
        Hover = 2,
        Pressed = 3,
        Disabled = 4
    };
    Q_ENUM(State)

    explicit KioskButton(QWidget* parent = nullptr);
    ~KioskButton() override;

    int buttonStyle() const { return m_style; }
    void setButtonStyle(int style);
    int nonThemeStyle() const { return m_nonThemeStyle; }
    void setNonThemeStyle(int style);
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    QIcon icon() const { return m_icon; }
    void setIcon(const QIcon& icon);
    int iconAlign() const { return m_iconAlign; }
    void setIconAlign(int align);
    int iconSize() const { return m_iconSize; }
    void setIconSize(int size);
    int captionAlign() const { return m_captionAlign; }
    void setCaptionAlign(int align);
    bool showFocus() const { return m_showFocus; }
    void setShowFocus(bool show);
    bool useCustomColors() const { return m_useCustomColors; }
    void setUseCustomColors(bool use);

    // Colours left unset follow the system palette, so a theme change reaches them.
    QColor backColor() const;
    void setBackColor(const QColor& colour);
    QColor highlightColor() const;
    void setHighlightColor(const QColor& colour);
    QColor fontColor() const;
    void setFontColor(const QColor& colour);
    QColor fontHighlightColor() const;
    void setFontHighlightColor(const QColor& colour);

    QString toolTipText() const { return m_toolTipText; }
    void setToolTipText(const QString& text);
    QString toolTipTitle() const { return m_toolTipTitle; }
    void setToolTipTitle(const QString& title);
    int toolTipIcon() const { return m_toolTipIcon; }
    void setToolTipIcon(int icon);
    int toolTipType() const { return m_toolTipType; }
    void setToolTipType(int type);
    QColor toolTipBackColor() const;
    void setToolTipBackColor(const QColor& colour);
    QColor toolTipForeColor() const;
    void setToolTipForeColor(const QColor& colour);

    int buttonType() const { return m_buttonType; }
    void setButtonType(int type);
    bool value() const { return m_value; }
    void setValue(bool value);
    QColor maskColor() const { return m_maskColor; }
    void setMaskColor(const QColor& colour);
    bool useMaskColor() const { return m_useMaskColor; }
    void setUseMaskColor(bool use);
    int mousePointer() const { return m_mousePointer; }
    void setMousePointer(int pointer);
    bool roundedBordersByTheme() const { return m_roundedBordersByTheme; }
    void setRoundedBordersByTheme(bool rounded);
    bool rightToLeft() const { return m_rightToLeft; }
    void setRightToLeft(bool rightToLeft);

    void refresh();

    // A design's saved settings: keys absent from the map take their documented defaults
    // (drawing style 3 among them), so a button read from an empty map is the kiosk's plain button.
    void readProperties(const QVariantMap& saved);
    QVariantMap writeProperties() const;

    // The greyed icon of a disabled button: the sixteen pure greys of the classic palette stay,
    // every other pixel becomes its weighted grey; transparency is kept.
    static QImage paintIconGrayscale(const QImage& source);
    static QImage paintIconGrayscale(const QIcon& icon, const QSize& size);
    static bool paintIconGrayscale(QPainter* painter, const QIcon& icon, int destX, int destY, int destHeight,
                                   int destWidth);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();
    void mouseEntered();
    void mouseLeft();
    // A toggle switched on by the mouse raises no clicked(); holders that care follow this instead.
    void valueChanged(bool value);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool isToggle() const { return m_buttonType == 1; }
    State paintState() const;
    int effectiveStyle() const;
    int fallbackStyle() const;
    int iconMargin() const;
    QRect iconRect(State state) const;
    QColor captionColour(State state) const;
    void paintIcon(QPainter& painter, State state, int style) const;

    void relayout();
    void pointerEntered(const QPoint& globalPos);
    void pointerLeft();
    void clickHandling();
    void accessKeyPressed();
    void updateAccessKey();
    void showToolTip(const QPoint& globalPos);
    void hideToolTip();

    int m_style = 3;
    int m_nonThemeStyle = 5;
    QString m_caption;
    QIcon m_icon;
    int m_iconAlign = 1;
    int m_iconSize = 16;
    int m_captionAlign = 0;
    bool m_showFocus = false;
    bool m_useCustomColors = false;
    QColor m_backColor;
    QColor m_highlightColor;
    QColor m_fontColor;
    QColor m_fontHighlightColor;
    QString m_toolTipText;
    QString m_toolTipTitle;
    int m_toolTipIcon = 0;
    int m_toolTipType = 1;
    QColor m_toolTipBackColor;
    QColor m_toolTipForeColor;
    int m_buttonType = 0;
    bool m_value = false;
    QColor m_maskColor = QColor(0xC0, 0xC0, 0xC0);
    bool m_useMaskColor = false;
    int m_mousePointer = 0;
    bool m_roundedBordersByTheme = true;
    bool m_rightToLeft = false;

    State m_state = State::Normal;
    bool m_inside = false;
    bool m_spaceDown = false;
    QRect m_captionRect;
    int m_captionFlags = 0;
    QShortcut* m_accessKey = nullptr;
    QPointer<QFrame> m_toolTip;
    // The holder's own tooltip text, held back while ours is up so only one tooltip shows.
    QString m_heldHolderToolTip;
};
