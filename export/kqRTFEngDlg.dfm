object kqRTFEngineDlg: TkqRTFEngineDlg
  Left = 120
  Top = 80
  BorderStyle = bsDialog
  Caption = 'RTF Setup'
  ClientHeight = 360
  ClientWidth = 540
  Color = clBtnFace
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  object lbPages: TListBox
    Left = 8
    Top = 8
    Width = 120
    Height = 312
    TabOrder = 0
    Items.Strings = (
      'Preferences'
      'Content'
      'Background'
      'RTF Setup')
  end
  object lblPageCaption: TLabel
    Left = 140
    Top = 10
    Caption = 'Preferences'
    Font.Height = -13
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsBold]
    ParentFont = False
  end
  object pcPages: TPageControl
    Left = 136
    Top = 30
    Width = 396
    Height = 290
    ActivePage = tsPreferences
    TabOrder = 1
    object tsPreferences: TTabSheet
      Caption = 'Preferences'
      TabVisible = False
      object cbUseImagesAsResources: TCheckBox
        Left = 8
        Top = 8
        Width = 220
        Height = 17
        Caption = 'Use Images As Resources'
        TabOrder = 0
      end
      object cbOpenAfterCreate: TCheckBox
        Left = 8
        Top = 32
        Width = 220
        Height = 17
        Caption = 'Open After Create'
        TabOrder = 1
      end
      object cbProcessAfterEachPage: TCheckBox
        Left = 8
        Top = 56
        Width = 220
        Height = 17
        Caption = 'Process After Each Page'
        TabOrder = 2
      end
      object cbActiveHyperLinks: TCheckBox
        Left = 8
        Top = 80
        Width = 220
        Height = 17
        Caption = 'Active HyperLinks'
        TabOrder = 3
      end
      object gbPageRange: TGroupBox
        Left = 8
        Top = 110
        Width = 370
        Height = 80
        Caption = 'Page Range'
        TabOrder = 4
        object rbAllPages: TRadioButton
          Left = 12
          Top = 20
          Width = 120
          Height = 17
          Caption = 'All Pages'
          Checked = True
          TabOrder = 0
        end
        object rbPages: TRadioButton
          Left = 12
          Top = 46
          Width = 70
          Height = 17
          Caption = 'Pages:'
          TabOrder = 1
        end
        object edPages: TEdit
          Left = 90
          Top = 44
          Width = 260
          Height = 21
          Hint = 'Enter page numbers and/or page ranges separated by commas. For example, 1,3,5-12'
          ShowHint = True
          TabOrder = 2
        end
      end
    end
    object tsContent: TTabSheet
      Caption = 'Content'
      TabVisible = False
      object gbItemsToRender: TGroupBox
        Left = 8
        Top = 4
        Width = 370
        Height = 44
        Caption = 'Items To Render'
        TabOrder = 0
        object cbText: TCheckBox
          Left = 12
          Top = 18
          Width = 80
          Height = 17
          Caption = 'Text'
          TabOrder = 0
        end
        object cbShape: TCheckBox
          Left = 120
          Top = 18
          Width = 80
          Height = 17
          Caption = 'Shape'
          TabOrder = 1
        end
        object cbImage: TCheckBox
          Left = 228
          Top = 18
          Width = 80
          Height = 17
          Caption = 'Image'
          TabOrder = 2
        end
      end
      object lblOutputImageFormat: TLabel
        Left = 8
        Top = 60
        Caption = 'Output Image Format:'
      end
      object cbOutputImageFormat: TComboBox
        Left = 130
        Top = 56
        Width = 80
        Height = 21
        Style = csDropDownList
        TabOrder = 1
        Items.Strings = (
          'BMP'
          'JPEG'
          'PNG'
          'GIF'
          'Metafile'
          'CCITT3'
          'CCITT4')
      end
      object lblJPEGQuality: TLabel
        Left = 222
        Top = 60
        Caption = 'JPEG Quality:'
      end
      object edJPEGQuality: TEdit
        Left = 300
        Top = 56
        Width = 60
        Height = 21
        TabOrder = 2
      end
      object lblImagePixelFormat: TLabel
        Left = 8
        Top = 88
        Caption = 'Image Pixel Format:'
      end
      object cbImagePixelFormat: TComboBox
        Left = 130
        Top = 84
        Width = 80
        Height = 21
        Style = csDropDownList
        TabOrder = 3
        Items.Strings = (
          'Device'
          '1 bit'
          '4 bit'
          '8 bit'
          '15 bit'
          '16 bit'
          '24 bit'
          '32 bit'
          'Custom')
      end
      object lblSourceDPI: TLabel
        Left = 222
        Top = 88
        Caption = 'Source DPI:'
      end
      object edSourceDPI: TEdit
        Left = 300
        Top = 84
        Width = 60
        Height = 21
        TabOrder = 4
      end
      object gbDocumentInformation: TGroupBox
        Left = 8
        Top = 114
        Width = 370
        Height = 164
        Caption = 'Document Information'
        TabOrder = 5
        object lblAuthor: TLabel
          Left = 12
          Top = 24
          Caption = 'Author:'
        end
        object edAuthor: TEdit
          Left = 90
          Top = 20
          Width = 264
          Height = 21
          TabOrder = 0
        end
        object lblCreator: TLabel
          Left = 12
          Top = 52
          Caption = 'Creator:'
        end
        object edCreator: TEdit
          Left = 90
          Top = 48
          Width = 264
          Height = 21
          TabOrder = 1
        end
        object lblKeywords: TLabel
          Left = 12
          Top = 80
          Caption = 'Keywords:'
        end
        object edKeywords: TEdit
          Left = 90
          Top = 76
          Width = 264
          Height = 21
          TabOrder = 2
        end
        object lblSubject: TLabel
          Left = 12
          Top = 108
          Caption = 'Subject:'
        end
        object edSubject: TEdit
          Left = 90
          Top = 104
          Width = 264
          Height = 21
          TabOrder = 3
        end
        object lblTitle: TLabel
          Left = 12
          Top = 136
          Caption = 'Title:'
        end
        object edTitle: TEdit
          Left = 90
          Top = 132
          Width = 264
          Height = 21
          TabOrder = 4
        end
      end
    end
    object tsBackground: TTabSheet
      Caption = 'Background'
      TabVisible = False
      object lblBackgroundImage: TLabel
        Left = 8
        Top = 8
        Caption = 'Background Image:'
      end
      object imgBackground: TImage
        Left = 150
        Top = 8
        Width = 120
        Height = 90
        Stretch = True
      end
      object btnSelectImage: TButton
        Left = 284
        Top = 8
        Width = 90
        Height = 25
        Caption = '&Select Image'
        TabOrder = 0
      end
      object btnClear: TButton
        Left = 284
        Top = 40
        Width = 90
        Height = 25
        Caption = 'C&lear'
        TabOrder = 1
      end
      object btnPreview: TButton
        Left = 284
        Top = 72
        Width = 90
        Height = 25
        Caption = '&Preview'
        TabOrder = 2
      end
      object lblDisplayType: TLabel
        Left = 8
        Top = 116
        Caption = 'Background Display Type:'
      end
      object cbDisplayType: TComboBox
        Left = 150
        Top = 112
        Width = 120
        Height = 21
        Style = csDropDownList
        TabOrder = 3
        Items.Strings = (
          'Tile'
          'Top-Left'
          'Top-Center'
          'Top-Right'
          'Center-Left'
          'Center'
          'Center-Right'
          'Bottom-Left'
          'Bottom-Center'
          'Bottom-Right')
      end
      object lblBackgroundColor: TLabel
        Left = 8
        Top = 148
        Caption = 'Background Color:'
      end
      object shBackgroundColor: TShape
        Left = 150
        Top = 144
        Width = 40
        Height = 21
      end
    end
    object tsRTFSetup: TTabSheet
      Caption = 'RTF Setup'
      TabVisible = False
      object cbGraphicDataInBinary: TCheckBox
        Left = 8
        Top = 8
        Width = 220
        Height = 17
        Caption = 'Graphic Data In Binary'
        TabOrder = 0
      end
      object rgEncodingType: TRadioGroup
        Left = 8
        Top = 36
        Width = 220
        Height = 70
        Caption = 'Encoding Type'
        ItemIndex = 0
        TabOrder = 1
        Items.Strings = (
          'Positional Accuracy'
          'Ease Of Editing')
      end
    end
  end
  object btnOK: TButton
    Left = 372
    Top = 328
    Width = 75
    Height = 25
    Caption = '&OK'
    Default = True
    TabOrder = 2
  end
  object btnCancel: TButton
    Left = 457
    Top = 328
    Width = 75
    Height = 25
    Cancel = True
    Caption = '&Cancel'
    TabOrder = 3
  end
end
