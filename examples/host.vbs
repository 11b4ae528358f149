' cscript host.vbs <photometric file> <XML file to write>
Set product = CreateObject("Trelix20.Product")
product.LoadFile WScript.Arguments(0)

Set photometry = product.DataItem(0).LightEmittingObj(0).PhotometricObj
WScript.Echo product.Manufacturer & ": " & product.ArticleName(0)
WScript.Echo "Light output ratio " & FormatNumber(photometry.Eta, 1) & " %"
WScript.Echo "Straight down " & Round(photometry.I(0, 0, 1) * 1000) & " cd/klm"

product.AddUserProperty "Origin", 2057, "Imported from", WScript.Arguments(0)
product.SaveXMLFile WScript.Arguments(1)
WScript.Echo "Saved " & WScript.Arguments(1)
