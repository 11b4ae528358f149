' A script builds a filter catalogue for a product and asks a light emitting object how many filters fit it.
Option Explicit

Sub Expect(what, actual, expected)
    If actual <> expected Then WScript.Echo what & " is " & actual & ", not " & expected : WScript.Quit 1
End Sub

Dim product, item, emitter, catalogue, relation, filter, id
Set product = CreateObject("Trelix20.Product")
Set item = CreateObject("Trelix20.DataItem")
Set emitter = CreateObject("Trelix20.LightEmittingObj")
emitter.ID = 3
item.AddLightEmittingObj emitter
product.AddDataItem item
Expect "the number without a catalogue", emitter.NrAvailableFilter, 0

Set catalogue = CreateObject("Trelix20.FilterController.1")
For Each id In Array(5, 7, 9)
    Set filter = CreateObject("Trelix20.FilterObj")
    filter.ID = id
    catalogue.AddFilterObj filter
Next
Set relation = CreateObject("Trelix20.FilterRelationObj")
relation.LeoID = 3
relation.AddFilterObjID 9
relation.AddFilterObjID 5
relation.AddFilterObjID 9
catalogue.AddFilterRelationObj relation
Set product.FilterController = catalogue

Expect "the number of filters", emitter.NrAvailableFilter, 2
Expect "the filter's place", catalogue.FilterObj(2).index, 2
Expect "the owner", relation.FilterController.NrFilterObj, 3

WScript.Echo "PASSED"
