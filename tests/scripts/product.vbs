' A script builds a product, and receives the two texts of a user property in its own variables.
Option Explicit

Sub Expect(what, actual, expected)
    If actual <> expected Then WScript.Echo what & " is " & actual & ", not " & expected : WScript.Quit 1
End Sub

Dim product, item, owner, displayName, value, copy
Set product = CreateObject("Trelix20.Product")
Set item = CreateObject("Trelix20.DataItem")
product.AddDataItem item

For Each owner In Array(product, item)
    owner.AddUserProperty "IP", 1031, "Schutzart", "65"
    owner.GetUserProperty "IP", 2057, displayName, value
    Expect "the property", displayName & "=" & value, "Schutzart=65"
    owner.GetUserProperty "IK", 2057, displayName, value
    Expect "a missing property", displayName & "=" & value, "="
Next

item.XAxisRotateParams = Array(True, -90, 90, 5, 0)
Set copy = CreateObject("Trelix20.Product")
copy.LoadFromSafearray product.SaveSafeArray()
value = copy.DataItem(0).XAxisRotateParams
Expect "the step", value(3), 5
Expect "the owner", copy.DataItem(0).Product Is copy, True

WScript.Echo "PASSED"
