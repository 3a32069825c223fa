object OrderForm: TOrderForm
  Left = 192
  Top = 107
  BorderStyle = bsDialog
  Caption = 'New order'
  ClientHeight = 300
  ClientWidth = 440
  Color = clBtnFace
  OldCreateOrder = False
  Position = poMainFormCenter
  PixelsPerInch = 96
  TextHeight = 13
  object Label1: TLabel
    Left = 12
    Top = 14
    Width = 48
    Height = 13
    Caption = 'Customer:'
  end
  object CustomerEdit: TEdit
    Left = 80
    Top = 10
    Width = 200
    Height = 21
    TabOrder = 0
    Text = 'Acme'
  end
  object DateEdit: TDateTimePicker
    Left = 296
    Top = 10
    Width = 130
    Height = 21
  end
  object ItemsGrid: TStringGrid
    Left = 12
    Top = 44
    Width = 414
    Height = 140
    ColCount = 4
    DefaultRowHeight = 18
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing]
  end
  object PaymentGroup: TRadioGroup
    Left = 12
    Top = 192
    Width = 200
    Height = 60
    Caption = 'Payment'
    Items.Strings = (
      'Invoice'
      'Card')
  end
  object ShippingBox: TGroupBox
    Left = 224
    Top = 192
    Width = 202
    Height = 60
    Caption = 'Shipping'
    object ExpressCheck: TCheckBox
      Left = 10
      Top = 20
      Width = 90
      Height = 17
      Caption = 'Express'
    end
    object InsuredCheck: TRadioButton
      Left = 104
      Top = 20
      Width = 90
      Height = 17
      Caption = 'Insured'
    end
  end
  object OKButton: TButton
    Left = 264
    Top = 264
    Width = 75
    Height = 25
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 3
  end
  object CancelButton: TButton
    Left = 350
    Top = 264
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 4
  end
  object StatusBar1: TStatusBar
    Left = 0
    Top = 281
    Width = 440
    Height = 19
    Panels = <
      item
        Width = 200
      end
      item
        Width = 50
      end>
  end
  object ImageList1: TImageList
    Left = 16
    Top = 260
  end
  object ActionList1: TActionList
    Left = 48
    Top = 260
  end
end
