<?xml version="1.0" encoding="ISO-8859-1"?>
<!-- The data of the Tree View menus as a script: the photos (name, page, thumbnail,
     information) and, for every index column, its values with the photos that hold them.
     Without an index column there is one branch of all photos. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:exsl="http://exslt.org/common" exclude-result-prefixes="exsl">
  <xsl:import href="Basic%20VMK%20Variables.xsl"/>
  <xsl:import href="PhotoInfoDetail.xsl"/>
  <xsl:import href="CommonJScriptFunctions.xsl"/>
  <xsl:output method="text" encoding="UTF-8"/>

  <xsl:key name="vmkValue" match="Image/Columns/Column/Attribute"
           use="concat(../@Name, '&#9;', DisplayValue)"/>

  <xsl:template match="/">
    <xsl:text>// The photos and indexes of these pages, for the tree menu.&#10;var vmkMinimal = </xsl:text>
    <xsl:value-of select="boolean($P/IndexInfo/MinimalIndex = 'true')"/>
    <xsl:text>;&#10;var vmkPhotos = [&#10;</xsl:text>
    <xsl:for-each select="$images">
      <xsl:variable name="page"><xsl:call-template name="PhotoPageName"/></xsl:variable>
      <xsl:variable name="file"><xsl:call-template name="FileName"/></xsl:variable>
      <xsl:variable name="info"><xsl:call-template name="InfoText"/></xsl:variable>
      <xsl:text>  {name: </xsl:text>
      <xsl:call-template name="JsString"><xsl:with-param name="text" select="$file"/></xsl:call-template>
      <xsl:text>, page: </xsl:text>
      <xsl:call-template name="JsString"><xsl:with-param name="text" select="$page"/></xsl:call-template>
      <xsl:text>, thumb: </xsl:text>
      <xsl:call-template name="JsString"><xsl:with-param name="text" select="concat($thumbPrefix, @DirectoryID, '.jpg')"/></xsl:call-template>
      <xsl:text>, info: </xsl:text>
      <xsl:call-template name="JsString"><xsl:with-param name="text" select="$info"/></xsl:call-template>
      <xsl:text>},&#10;</xsl:text>
    </xsl:for-each>
    <xsl:text>];&#10;var vmkIndex = [&#10;</xsl:text>
    <xsl:choose>
      <xsl:when test="$hasIndex">
        <xsl:for-each select="$P/IndexInfo/IndexColumn">
          <xsl:variable name="column" select="string(.)"/>
          <xsl:text>  {column: </xsl:text>
          <xsl:call-template name="JsString"><xsl:with-param name="text" select="$column"/></xsl:call-template>
          <xsl:text>, values: [&#10;</xsl:text>
          <xsl:for-each select="$images/Columns/Column[@Name = $column]/Attribute[generate-id() = generate-id(key('vmkValue', concat(../@Name, '&#9;', DisplayValue))[1])]">
            <xsl:sort select="DisplayValue"/>
            <xsl:text>    {value: </xsl:text>
            <xsl:call-template name="JsString"><xsl:with-param name="text" select="DisplayValue"/></xsl:call-template>
            <xsl:text>, photos: [</xsl:text>
            <xsl:for-each select="key('vmkValue', concat(../@Name, '&#9;', DisplayValue))/../../..">
              <xsl:variable name="id" select="@DirectoryID"/>
              <xsl:value-of select="count($images[@DirectoryID = $id][1]/preceding-sibling::Image)"/>
              <xsl:if test="position() != last()">, </xsl:if>
            </xsl:for-each>
            <xsl:text>]},&#10;</xsl:text>
          </xsl:for-each>
          <xsl:text>  ]},&#10;</xsl:text>
        </xsl:for-each>
      </xsl:when>
      <xsl:otherwise>
        <xsl:text>  {column: "Photos", values: [{value: "All photos", photos: [</xsl:text>
        <xsl:for-each select="$images">
          <xsl:value-of select="position() - 1"/>
          <xsl:if test="position() != last()">, </xsl:if>
        </xsl:for-each>
        <xsl:text>]}]},&#10;</xsl:text>
      </xsl:otherwise>
    </xsl:choose>
    <xsl:text>];&#10;</xsl:text>
  </xsl:template>

  <!-- The information as plain text, items on lines of their own. -->
  <xsl:template name="InfoText">
    <xsl:variable name="html"><xsl:call-template name="PhotoInfo"/></xsl:variable>
    <xsl:for-each select="exsl:node-set($html)/span">
      <xsl:if test="position() &gt; 1"><xsl:text>&#10;</xsl:text></xsl:if>
      <xsl:value-of select="."/>
    </xsl:for-each>
  </xsl:template>

</xsl:stylesheet>
